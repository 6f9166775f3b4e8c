/*
 * Runs a number entry whose current value lives in the editor's text: a step reads that text,
 * moves it by one and writes it back through SetValue. SetControlEnabled switches between two
 * states. While inactive, the overlays catch the click, and mouseDown activates the control,
 * performs that part's action and sends a change message. Going inactive stores the text's number
 * in m_committedValue, or brings the stored one back when the text is empty.
 */
#include "widgets/ORNSpinControl.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
std::unique_ptr<juce::Label> MakeOverlay (const juce::String& name, juce::Rectangle<int> bounds,
                                          juce::MouseListener* listener)
{
    auto label = std::make_unique<juce::Label> (name, juce::String());
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    label->setBounds (bounds);
    label->setVisible (true);
    label->addMouseListener (listener, false);
    return label;
}
} // namespace

ORNSpinControl::ORNSpinControl (const SkinManager* skin, int minimum, int maximum, int interval, int initialValue,
                                const juce::String& allowedCharacters)
    : m_committedValue (initialValue),
      m_minimum (minimum),
      m_maximum (maximum),
      m_interval (interval),
      m_allowedCharacters (allowedCharacters)
{
    juce::Font regular, medium;

    if (skin != nullptr)
        if (auto* fonts = skin->FindSection ("FontsSkin", false))
        {
            regular = SkinAttributes::Font (*skin, fonts->getStringAttribute ("regular"), regular);
            medium = SkinAttributes::Font (*skin, fonts->getStringAttribute ("medium"), medium);
        }

    // Set after the skin lookup, so these heights hold whatever size the skin's fonts carry.
    regular.setHeight (15.2f);
    medium.setHeight (17.6f);

    m_editor = std::make_unique<juce::TextEditor> ("Spin Control Text Editor");
    m_editor->setBounds (24, 0, 44, 26);
    m_editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0C0C0C));
    m_editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xFFFFFFFF));
    m_editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF444444));
    m_editor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xFFFFFFFF));
    m_editor->setColour (juce::CaretComponent::caretColourId, juce::Colour (0xFFFFFFFF));
    m_editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    m_editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    m_editor->setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    m_editor->setFont (regular);
    m_editor->setBorder (juce::BorderSize<int> (0));
    m_editor->setIndents (0, 0);
    m_editor->setJustification (juce::Justification::centred);
    // The editor takes ownership of the filter; -1 sets no limit on length.
    m_editor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (-1, allowedCharacters), true);
    m_editor->addListener (this);
    m_editor->addKeyListener (this);
    addAndMakeVisible (*m_editor);
    // The editor gives its font and text colour to text added afterwards, so the first value goes
    // in only now.
    SetValue (initialValue);

    const auto makeButton = [this, &medium] (const juce::String& name, const juce::String& label, bool left,
                                             juce::Rectangle<int> bounds) {
        auto button = std::make_unique<ORNSpinButton> (name, label, left, medium);
        // Clicking a button must not pull the keyboard focus out of the editor.
        button->setWantsKeyboardFocus (false);
        button->setBounds (bounds);
        button->addListener (this);
        button->addKeyListener (this);
        button->setRepeatSpeed (300, 100, 0);
        addAndMakeVisible (*button);
        return button;
    };
    m_decrement = makeButton ("Decrement Button", juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")), true, { 0, 0, 24, 26 });
    m_increment = makeButton ("Increment Button", "+", false, { 68, 0, 24, 26 });

    m_editorOverlay = MakeOverlay ("Spin Control Text Editor Overlay", { 24, 0, 44, 26 }, this);
    m_incrementOverlay = MakeOverlay ("Spin Control Increment Button Overlay", { 68, 0, 24, 26 }, this);
    m_decrementOverlay = MakeOverlay ("Spin Control Decrement Button Overlay", { 0, 0, 24, 26 }, this);
    // Added after the editor and buttons, so they lie on top and take the clicks while visible.
    addAndMakeVisible (*m_editorOverlay);
    addAndMakeVisible (*m_incrementOverlay);
    addAndMakeVisible (*m_decrementOverlay);

    setSize (92, 26);
    // Needs the editor, buttons and overlays in place; it also stores the initial value as the
    // committed one.
    SetControlEnabled (false);
}

ORNSpinControl::~ORNSpinControl()
{
    // Detach while the children still exist, so none can call back into a control that is being
    // torn down.
    m_editor->removeListener (this);
    m_editor->removeKeyListener (this);
    for (auto* b : { m_increment.get(), m_decrement.get() })
    {
        b->removeListener (this);
        b->removeKeyListener (this);
    }
    for (auto* o : { m_editorOverlay.get(), m_incrementOverlay.get(), m_decrementOverlay.get() })
        o->removeMouseListener (this);
}

int ORNSpinControl::GetTextEditorInt (const juce::TextEditor* editor)
{
    if (editor == nullptr || editor->getText().isEmpty())
        return -1;

    return SkipSpaceAtoi (editor->getText());
}

void ORNSpinControl::SetValue (int value)
{
    auto text = juce::String (value);
    // A digit count of 0 leaves the number unpadded, -1 pads to the length of the maximum, and a
    // positive count is the width itself. With -1 and a maximum of 127, 5 shows as 005. Negative
    // values stay unpadded, as zeros would land before the sign.
    const int width = m_digitCount == -1 ? juce::String (m_maximum).length() : m_digitCount;

    if (value >= 0 && width > 0)
        text = text.paddedLeft ('0', width);

    m_editor->setText (text, false);
}

void ORNSpinControl::SetRange (int minimum, int maximum, int interval)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_interval = interval;

    // With a digit count of -1 the width follows the maximum, so the shown number is padded
    // afresh; an empty editor stays empty.
    if (m_digitCount != 0 && m_editor->getText().isNotEmpty())
        SetValue (SkipSpaceAtoi (m_editor->getText()));
}

void ORNSpinControl::SetDigitCount (int digits)
{
    m_digitCount = digits;

    if (m_editor->getText().isNotEmpty())
        SetValue (SkipSpaceAtoi (m_editor->getText()));
}

void ORNSpinControl::Increment()
{
    const auto text = m_editor->getText();
    // Stepping from an empty editor lands on the minimum.
    const int current = text.isNotEmpty() ? SkipSpaceAtoi (text) : m_minimum - 1;

    if (current < m_maximum)
        SetValue (current + 1);
}

void ORNSpinControl::Decrement()
{
    const auto text = m_editor->getText();
    // Empty text counts as one above the minimum, so a step down from it shows the minimum.
    const int current = text.isNotEmpty() ? SkipSpaceAtoi (text) : m_minimum + 1;

    if (current > m_minimum)
        SetValue (current - 1);
}

void ORNSpinControl::SetControlEnabled (bool active)
{
    const auto text = m_editor->getText();

    m_editor->setEnabled (active);
    m_increment->setEnabled (active);
    m_decrement->setEnabled (active);

    for (auto* overlay : { m_editorOverlay.get(), m_incrementOverlay.get(), m_decrementOverlay.get() })
        overlay->setVisible (! active);

    setAlpha (active ? 1.0f : 89.0f / 255.0f);

    if (active)
        return;

    // Text in the editor becomes the committed value. Empty text brings back the last committed
    // value, first held to the range, which may have changed since: 120 with a maximum of 99 shows
    // 99.
    if (text.isNotEmpty())
    {
        m_committedValue = SkipSpaceAtoi (text);
    }
    else
    {
        if (m_committedValue > m_maximum)
            m_committedValue = m_maximum;
        else if (m_committedValue < m_minimum)
            m_committedValue = m_minimum;
        SetValue (m_committedValue);
    }
}

void ORNSpinControl::mouseDown (const juce::MouseEvent& e)
{
    auto* source = e.eventComponent;

    if (source != m_editorOverlay.get() && source != m_incrementOverlay.get() && source != m_decrementOverlay.get())
        return;

    // Activation comes first because a disabled editor cannot take the keyboard focus.
    SetControlEnabled (true);

    if (source == m_editorOverlay.get())
    {
        m_editor->setWantsKeyboardFocus (true);
        m_editor->grabKeyboardFocus();
    }
    else if (source == m_incrementOverlay.get())
    {
        Increment();
    }
    else
    {
        Decrement();
    }

    // Listeners are called asynchronously, so the flag must be set before the message is sent.
    m_keyboardChange = 0;
    sendChangeMessage();
}

bool ORNSpinControl::keyPressed (const juce::KeyPress& key)
{
    const auto c = key.getTextCharacter();

    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::numberPadAdd) || c == '+')
    {
        Increment();
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::numberPadSubtract) || c == '-')
    {
        Decrement();
        return true;
    }

    return false;
}

// Hears keys from the editor and buttons before they handle them; returning true for a step key
// keeps a + or - out of the text.
bool ORNSpinControl::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyPressed (key);
}

// Steps by button or key change the text without a change message.
void ORNSpinControl::buttonClicked (juce::Button* button)
{
    if (button == m_increment.get())
        Increment();
    else if (button == m_decrement.get())
        Decrement();
}

// Return leaves the control active; the text is committed only when SetControlEnabled (false)
// runs.
void ORNSpinControl::textEditorReturnKeyPressed (juce::TextEditor&)
{
    m_keyboardChange = 1;
    sendChangeMessage();
}

void ORNSpinControl::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    m_keyboardChange = 1;
    sendChangeMessage();
}
