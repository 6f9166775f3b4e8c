#pragma once
// The skinned text label: every static text, caption, value label, page tab and
// editable name field. It adds state colours (normal, mouse-over, selected), a
// rounded background field, a background picture, a drop shadow, a dimmed tail
// of characters, a text shown while empty and group lines beside the text.
#include "model/ORNEffectParam.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/WidgetProperties.h"

#include <memory>

class SkinManager;

class ORNLabelComponent : public juce::Label, public ORNResizableComponent, public ORNEffectParam_Impl
{
public:
    ORNLabelComponent();
    ~ORNLabelComponent() override;

    /** Reserved hook; no class overrides it. */
    virtual void Reserved() {}
    void ApplyScale (bool setTransform) override;

    /** The label reader (ReadWidgetProperties). */
    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, WIDGET_PROPERTIES* properties);

    /** Always a new label; a record that is not valid gives a default label with zero bounds. */
    static std::unique_ptr<ORNLabelComponent> Create (const WIDGET_PROPERTIES& properties);

    /** Applies the selected, mouse-over or normal colour pair when state colours are on. */
    void UpdateStateColours();
    /** Takes the record's three state colour pairs and turns state colours on, when it has them. */
    void ApplyStateColours (const WIDGET_PROPERTIES& properties);

    /** A copy of the drawable (or none) stretched into the placement; zero sizes come from the drawable. */
    void SetBackgroundDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement);

    /** Makes the label as wide as its text followed by three blanks. */
    void FitWidthToText();

    // juce::Component
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

    // Binding: the label's text is its own, never replaced by the parameter name.
    void ParamNameChanged() override {}

    /** Switches the character mask, which shows what fits on the foot controller's strips. */
    void SetCharMask (bool masked)
    {
        if (m_useCharMask == masked)
            return;
        m_useCharMask = masked;
        repaint();
    }

    int32_t m_maxLineCount = -1;
    bool m_restrictInput = false;
    int32_t m_maxLength = 0;
    juce::String m_allowedChars;
    juce::DropShadowEffect m_dropShadow;
    bool m_over = false;
    bool m_selected = false;
    bool m_useDisabledAlpha = true;
    float m_disabledAlpha = 0.5f;
    bool m_useCharMask = false;
    int32_t m_charMaskIndex = 0;
    float m_charMaskAlpha = 1.0f;
    juce::Colour m_normalTextColour { 0xFF000000 }, m_normalBgColour { 0x00000000 };
    bool m_useStateColours = false;
    juce::Colour m_selectedTextColour { 0xFF000000 }, m_selectedBgColour { 0x00000000 };
    juce::Colour m_overTextColour { 0xFF000000 }, m_overBgColour { 0x00000000 };
    bool m_groupLines = false;
    int32_t m_groupLinesStyle = 2;
    juce::Colour m_groupLinesColour;
    float m_groupLinesWidth = 0.0f;
    std::unique_ptr<juce::Drawable> m_backgroundDrawable;
    juce::Rectangle<int> m_backgroundRect;
    bool m_useBgField = false;
    juce::Rectangle<int> m_bgFieldRect;
    float m_bgFieldRadius = 0.0f;
    float m_emptyTextAlpha = 1.0f;
    juce::String m_emptyText;
    bool m_notifyListeners = false;
    bool m_notifySynchronously = false;

protected:
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;
    void textWasChanged() override;

private:
    enum class OverEvent { enterOrPress, release, stateChange };
    void RecomputeOver (OverEvent event);
    void SetOver (bool over);
    bool m_effectSet = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORNLabelComponent)
};
