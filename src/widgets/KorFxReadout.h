#pragma once
// The skinned one-line text box that shows a value with its unit and lets the
// user type a new one in place. A committed text is checked (and clamped when
// asked) and reported; the owner sends it to the unit and writes the confirmed
// text back with SetValueText. While the editor is open, values from the unit
// are ignored so they never overwrite what the user is typing.
#include "model/ORNEffectParam.h"
#include "widgets/ORNResizableComponent.h"

#include <functional>
#include <memory>

class SkinManager;

struct READOUT_PROPERTIES
{
    juce::Rectangle<int> bounds;
    juce::Colour backgroundColour;
    juce::Font font;
    float fontSize = 0.0f;
    juce::Justification justification { 0 };
    juce::Colour fontColour;
    float minHorzScale = 0.0f;
    juce::Rectangle<int> textRect;
    float strokeWidth = 0.0f;
    juce::Colour strokeColour;
    juce::Colour strokeColourOver;
    juce::String tooltip;
    juce::String accessibilityLabel;
    bool editable = true;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    int32_t charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    bool lengthRestricted = false;
    int32_t maxLength = 0;
    juce::String allowedChars = PrintableAscii();

    /** The 95 printable ASCII characters, blank to tilde. */
    static juce::String PrintableAscii();
};

class KorFxReadout : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::Label::Listener,
                     public juce::TextEditor::Listener,
                     public ORNResizableComponent,
                     public ORNEffectParam_Impl
{
public:
    KorFxReadout (int x, int y, int width, int height, const juce::String& name, float fontSize, const juce::Image& image,
                  const juce::Font* font, juce::Colour textColour, juce::Justification justification, juce::Rectangle<int> textRect);
    ~KorFxReadout() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, READOUT_PROPERTIES* properties);
    static std::unique_ptr<KorFxReadout> Create (const READOUT_PROPERTIES& properties);

    /** Shows a text (with the unit added or, for samples, removed); ignored while editing. */
    void SetValueText (const juce::String& text);
    void ShowEditor();
    /** Closes an open editor, discarding its text. */
    void HideEditor();
    void ApplyEditorSkin (const juce::XmlElement* element);
    /** Moves the text, as shown and as typed, to an area of the readout: the
        inline editor then covers that area only (a field with an icon beside
        its text keeps the icon in view while typing, and widens its text as it
        grows). */
    void SetTextArea (juce::Rectangle<int> area);
    void SetInputRestrictions (int32_t maxLength, const juce::String& allowedChars);
    /** A unit of the unit table by its text, else the text itself as the unit. */
    void SetUnitText (const juce::String& unitName);
    /** What the readout of a knob or slider takes over from its owner's binding:
        the unit (typed entry only with one), the range (typed numbers checked and
        clamped to it) and the editable flag. */
    void FollowUnits (const juce::String& unitName);
    void FollowRange (bool clamp, float minimum, float maximum);
    void FollowEditable (bool editable);
    juce::String GetShownText() const { return m_paramName; }

    /** %g-style text of a number: six significant digits, no trailing zeros. */
    static juce::String FormatGeneral (float value);

    // Binding
    float GetFloatValue() override;
    void GetDisplayText (juce::String& out) override { out = m_enteredText; }
    void ShowValue (int32_t, uint16_t, const juce::String& text) override { SetValueText (text); }
    void CancelEdit() override { HideEditor(); }
    bool IsEditingText() override;
    /** Called when the in-place editor opens or closes (`IsEditingText` then
        tells which), so that an owner need not ask on every tick. */
    std::function<void()> onEditingChanged;
    void UpdateAccessibilityTitle() override;
    void UnitsChanged() override { m_numericEntry = m_unitText.isNotEmpty(); }
    void ParamNameChanged() override { repaint(); }

    // juce::Label::Listener, juce::TextEditor::Listener
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override;

    void ApplyScale (bool setTransform) override;

    // juce::Component
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override { repaint(); }
    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String m_enteredText;
    juce::Font m_font;
    juce::Colour m_textColour, m_textColourOver;
    juce::Image m_backgroundImage;
    juce::Colour m_backgroundColour;
    juce::Image m_overlayImage;
    juce::Rectangle<int> m_overlayRect;
    float m_strokeWidth = 0.0f;
    juce::Colour m_strokeColour, m_strokeColourOver;
    bool m_useDisabledAlpha = false;
    float m_disabledAlpha = 0.5f;
    int32_t m_maxLength = 0;
    juce::String m_allowedChars;
    bool m_useCharMask = false;
    int32_t m_charMaskIndex = 0;
    float m_charMaskAlpha = 1.0f;
    std::unique_ptr<juce::Label> m_editLabel;
    juce::String m_textAtEditStart;
    bool m_editCancelled = false;
    bool m_commitUnchanged = true;
    bool m_editable = true;  // the readout's own; the binding's is ORNEffectParam::m_editable
    juce::Justification m_justification;
    juce::String m_placeholderText;
    juce::Colour m_placeholderColour;
    juce::Rectangle<int> m_textRect;
    juce::Rectangle<int> m_editLabelBounds;
    bool m_numericEntry = false;
    bool m_validateNumber = false;
    bool m_allowPoint = true;
    bool m_allowSign = false;
    bool m_clampToRange = false;
    float m_clampMin = 0.0f, m_clampMax = 0.0f;
    bool m_wheelStepping = false;
    bool m_mouseOver = false;
    bool m_showOnlyWhileEditing = false;
    float m_minHorzScale = 1.0f;

private:
    void Commit (juce::String text);
    void PlaceEditLabel();
    bool m_discarding = false;  // HideEditor is closing the editor: nothing is committed or reported
};
