/*
 * Turns a stock JUCE slider into a skinned parameter row. ReadProperties fills a plain struct from
 * the skin XML, Create builds the children from it, and ApplyStyle hands the style to the nested
 * look-and-feel, which lays out and paints the slider. Values come in through ReceiveValue, which
 * moves the bar silently; drags, typed text, keys and clicks go out as reason codes through
 * NotifyListeners. Step keys and typed numbers leave the bar where it is until a new value is
 * received.
 */
#include "widgets/ORNSliderBar.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace A = SkinAttributes;

namespace
{
// The three weights add up to 1, so white gives 1.0 and black 0.0; pure green gives about 0.83 and
// pure blue about 0.26. drawLabel compares the result with 0.5 to pick a contrasting shadow.
float perceivedBrightness (juce::Colour c)
{
    return std::sqrt (0.241f * c.getFloatRed() * c.getFloatRed() + 0.691f * c.getFloatGreen() * c.getFloatGreen()
                      + 0.068f * c.getFloatBlue() * c.getFloatBlue());
}
} // namespace

//==============================================================================
ORNSliderBar::LnF::LnF()
{
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
    setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    setColour (juce::TextEditor::textColourId, juce::Colours::black);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
}

juce::Slider::SliderLayout ORNSliderBar::LnF::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = m_style.sliderArea;
    layout.textBoxBounds = m_style.textBoxArea;
    return layout;
}

juce::Label* ORNSliderBar::LnF::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setJustificationType (m_style.justification);
    label->setColour (juce::Label::backgroundColourId, m_style.textBackgroundColour);
    label->setColour (juce::Label::textColourId, m_style.textColour);
    label->setColour (juce::Label::outlineColourId, m_style.textOutlineColour);
    label->setFont (m_style.font.withHeight (m_style.fontHeight));
    // Without this registration editorShown would not be called and the editor would keep its
    // default colours and accept any text.
    label->addListener (this);
    return label;
}

void ORNSliderBar::LnF::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setInputRestrictions (8, ".-0123456789");
    editor.setColour (juce::TextEditor::backgroundColourId, m_style.textEditBackgroundColour);
    editor.setColour (juce::TextEditor::textColourId, m_style.textEditColour);
    editor.setColour (juce::TextEditor::highlightColourId, m_style.textEditHighlightColour);
    editor.setColour (juce::TextEditor::highlightedTextColourId, m_style.textEditHighlightedTextColour);
    editor.setColour (juce::TextEditor::outlineColourId, m_style.textEditOutlineColour);

    // When a unit is set, "12.5 ms" opens as "12.5", fully selected so that the first key typed
    // replaces it. Text with nothing numeric in it, such as "Off", is left as it is instead of
    // being emptied.
    if (m_unitText.isNotEmpty())
    {
        const auto text = editor.getText();
        const auto number = text.retainCharacters ("0123456789.-");
        if (number.isNotEmpty() && number != text)
            editor.setText (number, false);
        editor.selectAll();
    }
}

// Here p is the thumb's pixel position, not a proportion. With x 0, width 200 and p 50, mode 0
// fills 0 to 50, mode 1 fills 50 to 200 and mode 2 fills 50 to 100. Vertical bars start at the
// bottom in mode 0, since y grows downwards.
juce::Rectangle<float> ORNSliderBar::LnF::ValueRect (float x, float y, float width, float height, float p, bool horizontal) const
{
    const int mode = m_style.fillMode;
    if (horizontal)
    {
        if (mode == 1)
            return { p, y, x + width - p, height };
        if (mode == 2)
        {
            const float n = width > 0.0f ? (p - x) / width : 0.5f;
            const float centre = x + width / 2.0f;
            // Close to the middle the fill would shrink to almost nothing, so a one-pixel line
            // marks the centre. On a 200-pixel bar this covers 2 pixels either side.
            if (std::abs (n - 0.5f) <= 0.01f)
                return { centre, y, 1.0f, height };
            const float at = x + n * width;
            return n < 0.5f ? juce::Rectangle<float> (at, y, centre - at, height) : juce::Rectangle<float> (centre, y, at - centre, height);
        }
        return { x, y, p - x, height };
    }

    if (mode == 1)
        return { x, y, width, p - y };
    if (mode == 2)
    {
        const float n = height > 0.0f ? (p - y) / height : 0.5f;
        const float centre = y + height / 2.0f;
        if (std::abs (n - 0.5f) <= 0.01f)
            return { x, centre, width, 1.0f };
        const float at = y + n * height;
        return n < 0.5f ? juce::Rectangle<float> (x, at, width, centre - at) : juce::Rectangle<float> (x, centre, width, at - centre);
    }
    return { x, p, width, y + height - p };
}

void ORNSliderBar::LnF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                          float, juce::Slider::SliderStyle style, juce::Slider&)
{
    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
    g.setColour (m_style.backgroundColour);
    g.fillRect (area);

    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                            || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    g.setColour (m_style.trackColour);
    g.fillRect (ValueRect ((float) x, (float) y, (float) width, (float) height, sliderPos, horizontal));

    g.setColour (m_style.borderColour);
    g.drawRect (area, m_style.borderThickness);
}

void ORNSliderBar::LnF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        const float a = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        const int lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
        const auto textColour = label.findColour (juce::Label::textColourId);

        g.setFont (font);
        // A copy shifted one pixel left and down goes first as a shadow, black behind bright text
        // and white behind dark, which keeps the text readable over both the filled and the empty
        // part of the bar.
        g.setColour (perceivedBrightness (textColour) >= 0.5f ? juce::Colours::black : juce::Colours::white);
        g.drawFittedText (label.getText(), area.translated (-1, 1), label.getJustificationType(), lines,
                          label.getMinimumHorizontalScale());
        // Disabled text keeps half its own alpha, so 255 becomes 128. The cast selects the byte
        // overload of withAlpha; the float one expects 0 to 1.
        g.setColour (textColour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (textColour.getAlpha() * a))));
        g.drawFittedText (label.getText(), area, label.getJustificationType(), lines, label.getMinimumHorizontalScale());

        const auto outline = label.findColour (juce::Label::outlineColourId);
        g.setColour (outline.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (outline.getAlpha() * a))));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds(), 1);
}

//==============================================================================
ORNSliderBar::ORNSliderBar() = default;

ORNSliderBar::~ORNSliderBar()
{
    // The slider holds plain pointers to the look-and-feel and to this object, so the links are
    // cut while both still exist.
    if (m_slider != nullptr)
    {
        m_slider->setLookAndFeel (nullptr);
        m_slider->removeListener (this);
        m_slider->RemoveBarListener (this);
        m_slider->removeMouseListener (this);
    }
    m_slider.reset();
    m_label.reset();
}

void ORNSliderBar::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, EXPERT_SLIDER_PROPERTIES& p)
{
    // Resetting first means that a null element or a missing child leaves defaults, not values
    // from an earlier read. The fill mode is not read from the skin here and stays 0 until m_style
    // is changed and ApplyStyle is called.
    p = EXPERT_SLIDER_PROPERTIES();
    if (element == nullptr)
        return;

    const auto& e = *element;
    if (A::Has (e, "bounds"))
        p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));

    for (auto* child : e.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("Widget"))
            continue;
        const auto name = child->getStringAttribute ("name");
        if (name == "label")
            ORNLabelComponent::ReadProperties (skin, child, &p.label);
        else if (name == "modifier")
            ReadIndicatorProperties (child, &p.modifier);
        else if (name == "slider")
        {
            auto& s = p.style;
            const auto& c = *child;
            if (A::Has (c, "bounds"))
                s.sliderBounds = ParseRectangle (c.getStringAttribute ("bounds"));
            // The inner areas use the slider's own coordinates, so the fallback starts at 0, 0: a
            // slider of 120 by 16 gives 0, 0, 120, 16. If both areas fall back, the value text
            // lies over the bar. sliderBounds has to be read before this.
            const juce::Rectangle<int> whole (0, 0, s.sliderBounds.getWidth(), s.sliderBounds.getHeight());
            s.sliderArea = ParseRectangle (c.getStringAttribute ("boundsSlider"));
            if (s.sliderArea.getWidth() <= 0 || s.sliderArea.getHeight() <= 0)
                s.sliderArea = whole;
            s.textBoxArea = ParseRectangle (c.getStringAttribute ("boundsTextBox"));
            if (s.textBoxArea.getWidth() <= 0 || s.textBoxArea.getHeight() <= 0)
                s.textBoxArea = whole;

            const std::pair<const char*, juce::Colour*> colours[] = {
                { "backgroundColour", &s.backgroundColour },
                { "trackColour", &s.trackColour },
                { "borderColour", &s.borderColour },
                { "textBackgroundColour", &s.textBackgroundColour },
                { "textColour", &s.textColour },
                { "textOutlineColour", &s.textOutlineColour },
                { "textEditBackgroundColour", &s.textEditBackgroundColour },
                { "textEditColour", &s.textEditColour },
                { "textEditHighlightColour", &s.textEditHighlightColour },
                { "textEditHighlightedTextColour", &s.textEditHighlightedTextColour },
                { "textEditOutlineColour", &s.textEditOutlineColour },
            };
            for (auto& [name2, target] : colours)
                *target = ColourFromSkinName (c.getStringAttribute (name2));

            s.borderThickness = (float) A::Real (c, "borderLineThickness", 1.0);
            s.justification = JustificationFromSkinName (c.getStringAttribute ("textJustify"));
            if (A::Has (c, "font") && skin != nullptr)
                s.font = A::Font (*skin, c.getStringAttribute ("font"), s.font);
            s.fontHeight = (float) A::Real (c, "fontSize", 0.0);
        }
    }
}

std::unique_ptr<ORNSliderBar> ORNSliderBar::Create (const EXPERT_SLIDER_PROPERTIES& p)
{
    auto bar = std::make_unique<ORNSliderBar>();
    bar->setWantsKeyboardFocus (true);
    bar->setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    bar->setBounds (p.bounds);

    bar->m_labelProperties = p.label;
    bar->m_label = ORNLabelComponent::Create (p.label);
    bar->m_label->setInterceptsMouseClicks (false, false);
    bar->addAndMakeVisible (*bar->m_label);

    bar->m_modifierIndicator = p.modifier;
    bar->m_style = p.style;
    bar->repaint();

    bar->m_slider = std::make_unique<ORNSlider>();
    auto& slider = *bar->m_slider;
    bar->addAndMakeVisible (slider);
    slider.addListener (bar.get());
    slider.AddBarListener (bar.get());
    slider.setBounds (p.style.sliderBounds);
    slider.setSliderStyle (juce::Slider::LinearBar);
    // The 60 by 18 box size does not decide the final layout, because getSliderLayout returns the
    // style's areas instead.
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 60, 18);
    slider.setNumDecimalPlacesToDisplay (4);
    // Listening to the slider and its children brings presses on the bar and on its text box to
    // mouseDown as well.
    slider.addMouseListener (bar.get(), true);

    bar->ApplyStyle();
    return bar;
}

void ORNSliderBar::ApplyStyle()
{
    m_lookAndFeel.m_style = m_style;
    if (m_slider != nullptr)
    {
        // JUCE ignores a look-and-feel that is already set, so it is cleared first to make the
        // slider rebuild its text box and layout from the changed style.
        m_slider->setLookAndFeel (nullptr);
        m_slider->setLookAndFeel (&m_lookAndFeel);
    }
}

// Text and position follow different rules. The text is refreshed even during a drag, but the bar
// stays put while a mouse button is down on it or m_holdPosition is set, so an incoming value
// can't pull it away from the pointer.
void ORNSliderBar::ReceiveValue (float v, const juce::String& text)
{
    if (m_slider == nullptr)
        return;
    v = juce::jlimit (0.0f, 1.0f, v);
    if (! m_slider->isMouseButtonDown (true) && ! m_holdPosition)
    {
        // With a notification, sliderValueChanged would report the received value as if the user
        // had dragged to it.
        m_slider->setValue (m_slider->getMinimum() + (m_slider->getMaximum() - m_slider->getMinimum()) * v, juce::dontSendNotification);
        UpdateAccessibilityTitle();
    }

    if (m_disableOnMarker)
    {
        const bool wasEnabled = isEnabled();
        // Only the first character counts: with '*' as the marker, "*12" disables the bar, while
        // "12" or an empty text enables it.
        const bool enable = ! (text.isNotEmpty() && text[0] == (juce::juce_wchar) m_markerChar);
        // The tooltips are swapped only when the state changes. Otherwise a second marked text
        // would save the disabled tooltip over the normal one.
        if (enable != wasEnabled)
        {
            if (! enable)
            {
                m_savedTooltip = getTooltip();
                setTooltip (m_disabledTooltip);
                m_slider->setTooltip (m_disabledTooltip);
            }
            else
            {
                setTooltip (m_savedTooltip);
                m_slider->setTooltip (m_savedTooltip);
            }
            setEnabled (enable);
        }
    }

    // updateText fetches its string through getTextFromValue, which returns m_text, so the text
    // must be stored first. The call is needed even when the bar has not moved.
    m_slider->m_text = text;
    m_slider->updateText();
}

// Maps the slider's range onto 0 to 65534. A value of 2.5 in a range of 0 to 10 is 0.25, or
// 16383.5, which nearbyint takes to 16384 in the default half-to-even mode.
uint16_t ORNSliderBar::GetRawValue()
{
    if (m_slider == nullptr)
        return 0;
    const double range = m_slider->getMaximum() - m_slider->getMinimum();
    // An empty range gives proportion 0, never a NaN cast.
    const float p = range > 0.0 ? (float) ((m_slider->getValue() - m_slider->getMinimum()) / range) : 0.0f;
    return (uint16_t) (int) std::nearbyint (p * 65534.0f);
}

void ORNSliderBar::ParamNameChanged()
{
    if (m_label != nullptr)
        m_label->setText (m_paramName, juce::dontSendNotification);
}

// Runs for moves made by the user. ReceiveValue does not update m_proportion, so GetRawValue is
// the one to ask for the bar's present position.
void ORNSliderBar::sliderValueChanged (juce::Slider* slider)
{
    const double range = slider->getMaximum() - slider->getMinimum();
    m_proportion = range > 0.0 ? (float) ((slider->getValue() - slider->getMinimum()) / range) : 0.0f;
    NotifyListeners (kNotifyValueChanged, false, 0);
}

void ORNSliderBar::ValueTyped (ORNSlider*)
{
    NotifyListeners (kNotifyValueTyped, false, 0);
}

// JUCE delivers mouse events to disabled components too, hence the check. A click that also brings
// keyboard focus can report kNotifyFocus twice, from here and from focusGained.
void ORNSliderBar::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    if (e.mods.isPopupMenu())
        NotifyListeners ((m_modifierCodeEnabled && m_hasModifier) ? kNotifyModifierRequest : kNotifyContextMenu, false, 0);
    else
        NotifyListeners (e.getNumberOfClicks() >= 2 ? kNotifyDoubleClick : kNotifyFocus, false, 0);
}

bool ORNSliderBar::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        if (m_slider != nullptr)
            m_slider->showTextBox();
        return false;
    }
    const bool up = key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey);
    if (up || key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey))
    {
        NotifyListeners (StepCode (up, key.getModifiers()), false, 0);
        return true;
    }
    // A key press may carry no text character, in which case the key code stands in for it. M with
    // the command key is passed on, so it stays free as a shortcut.
    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter() != 0 ? key.getTextCharacter()
                                                                                       : (juce::juce_wchar) key.getKeyCode());
    if (c == 'm' && ! key.getModifiers().isCommandDown() && m_hasModifier)
    {
        NotifyListeners (kNotifyModifierRequest, false, 0);
        return true;
    }
    return false;
}

void ORNSliderBar::focusGained (FocusChangeType cause)
{
    // Focus given by program code is not reported, so it can't pass for the user choosing this
    // parameter.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
}

void ORNSliderBar::paint (juce::Graphics& g)
{
    // The caption and the slider are children that paint themselves, which leaves just the
    // modifier mark.
    if (m_hasModifier)
        DrawIndicator (g, m_modifierIndicator, m_modifierEnabled);
}

std::unique_ptr<juce::AccessibilityHandler> ORNSliderBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}
