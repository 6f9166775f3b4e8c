#include "tool/panels/twPanel.h"

#include "skin/SkinManager.h"
#include "tool/panels/TidewellHost.h"
#include "tool/panels/twSheet.h"

twPanel::twPanel()
{
    setOpaque (false);
    setBounds (kX, kY, kWidth, kHeight);
}

twPanel::~twPanel() = default;

juce::String MakeProgrammingText (const juce::String& deviceName)
{
    return juce::String (juce::CharPointer_UTF8 ("Please wait \xe2\x80\x94 the ")) + deviceName
           + juce::String (juce::CharPointer_UTF8 (" is programming the new firmware\xe2\x80\xa6"));
}

//==============================================================================
namespace twPanelStyle
{
juce::Typeface::Ptr SkinTypeface (const char* attribute)
{
    auto* skin = TidewellHost::GetSkin();
    auto* fonts = TidewellHost::FindSection ("FontsSkin");
    if (skin == nullptr || fonts == nullptr)
        return {};
    return skin->GetFont (fonts->getStringAttribute (attribute));
}

juce::Font FontOf (const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface == nullptr)
        return juce::Font (height);
    return juce::Font (typeface).withHeight (height);
}

void StyleNotesEditor (juce::TextEditor& editor, const juce::Typeface::Ptr& regular)
{
    editor.setReadOnly (true);
    editor.setMultiLine (true, true);
    editor.setCaretVisible (false);
    editor.setScrollbarsShown (true);
    editor.setWantsKeyboardFocus (false);
    editor.setIndents (14, 10);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (kWellColour));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (kTextColour));
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF444444));
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.getProperties().set ("twFieldRadius", kFieldRadius);
    const auto font = FontOf (regular, kEditorFontHeight);
    editor.setFont (font);
    editor.setLineSpacing (juce::jmax (1.0f, 18.0f / font.getHeight()));
}
} // namespace twPanelStyle

//==============================================================================
namespace
{
twTextPanel::ModalRunner& RunnerSlot()
{
    static twTextPanel::ModalRunner runner;
    return runner;
}
} // namespace

twTextPanel::twTextPanel()
{
    m_typefaces[0] = twPanelStyle::SkinTypeface ("regular");
    m_typefaces[1] = twPanelStyle::SkinTypeface ("bold");
    setWantsKeyboardFocus (true);
}

twTextPanel::~twTextPanel()
{
    m_secondary.reset();
    m_primary.reset();
    m_editor.reset();
}

juce::Font twTextPanel::GetFont (int typefaceIndex, float height) const
{
    return twPanelStyle::FontOf (m_typefaces[typefaceIndex == 1 ? 1 : 0], height);
}

void twTextPanel::SetTitle (const juce::String& title)
{
    m_title = title;
    repaint();
}

void twTextPanel::AddLine (const juce::String& text, juce::uint32 colour)
{
    m_lines.push_back ({ text, colour, kLineY });
    repaint();
}

void twTextPanel::SetText (const juce::String& text, juce::Rectangle<int> bounds)
{
    if (m_editor == nullptr)
    {
        m_editor = std::make_unique<juce::TextEditor>();
        twPanelStyle::StyleNotesEditor (*m_editor, m_typefaces[0]);
        addAndMakeVisible (*m_editor);
    }
    m_editor->setBounds (bounds);
    m_editor->setText (text, false);
}

void twTextPanel::CreateButton (const juce::String& primaryText, const juce::String& secondaryText, bool grey)
{
    m_primary = twSheet::CreateButton (grey ? "btnPrimaryGray" : "btnPrimary", primaryText);
    m_secondary.reset();
    if (secondaryText.isNotEmpty())
        m_secondary = twSheet::CreateButton ("btnCancel", secondaryText);

    for (auto* b : { m_primary.get(), m_secondary.get() })
        if (b != nullptr)
        {
            b->addListener (this);
            addAndMakeVisible (b);
        }

    if (m_secondary != nullptr)
    {
        twSheet::PlaceButton (m_secondary.get(), 218, 456);
        twSheet::PlaceButton (m_primary.get(), 312, 456);
    }
    else
    {
        twSheet::PlaceButton (m_primary.get(), 265, 456);
    }
}

void twTextPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (twPanelStyle::kTextColour));
    g.setFont (GetFont (1, twPanelStyle::kHeadingHeight));
    g.drawText (m_title, 25, 20, 560, 22, juce::Justification::centredLeft, false);

    g.setFont (GetFont (0, twPanelStyle::kTextHeight));
    for (const auto& line : m_lines)
    {
        g.setColour (juce::Colour (line.colour));
        g.drawText (line.text, 25, line.y, 560, 22, juce::Justification::centredLeft, true);
    }
}

void twTextPanel::Primary()
{
    if (m_modal)
        exitModalState (1);
    else if (m_listener != nullptr)
        m_listener->panelOkay();
}

void twTextPanel::Secondary()
{
    if (m_modal)
        exitModalState (0);
    else if (m_listener != nullptr)
        m_listener->panelCancel();
}

bool twTextPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (m_secondary == nullptr)
            Primary();
        else
            Secondary();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        Primary();
        return true;
    }
    return false;
}

void twTextPanel::buttonClicked (juce::Button* button)
{
    if (button == m_primary.get())
        Primary();
    else if (button == m_secondary.get())
        Secondary();
}

void twTextPanel::SetModalRunner (ModalRunner runner)
{
    RunnerSlot() = std::move (runner);
}

int twTextPanel::RunModal()
{
    m_modal = true;
    CallModalStateHook (this, true);
    const auto& runner = RunnerSlot();
    const int result = runner ? runner (*this) : runModalLoop();
    CallModalStateHook (this, false);
    m_modal = false;
    return result;
}

//==============================================================================
twPanelText::twPanelText (const juce::StringArray& lines, const juce::Font& font, juce::uint32 colour, int lineHeight)
    : m_lines (lines), m_font (font), m_colour (colour), m_lineHeight (lineHeight)
{
    setInterceptsMouseClicks (false, false);
}

void twPanelText::paint (juce::Graphics& g)
{
    g.setFont (m_font);
    g.setColour (juce::Colour (m_colour));
    for (int i = 0; i < m_lines.size(); ++i)
        g.drawText (m_lines[i], 0, i * m_lineHeight, getWidth(), m_lineHeight, juce::Justification::centredLeft, false);
}

//==============================================================================
twInfoButton::twInfoButton (const juce::Font& font) : juce::Button ("info"), m_font (font) {}

void twInfoButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto circle = down ? kCircleDown : highlighted ? kCircleOver : kCircle;
    const auto letter = (down || highlighted) ? juce::Colours::white : juce::Colour (kLetter);
    g.setColour (juce::Colour (circle));
    g.fillEllipse (getLocalBounds().toFloat());
    g.setColour (letter);
    g.setFont (m_font);
    g.drawText ("i", getLocalBounds(), juce::Justification::centred, false);
}
