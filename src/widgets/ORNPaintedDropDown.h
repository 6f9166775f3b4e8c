#pragma once
// The skinned combo box: a painted body, a caption and a value label, its own
// item list and a pop-up menu of it. A choice is reported (code 4) but not
// shown: the shown item changes only when the owner confirms it, usually once
// the unit has taken the value. Numeric mode turns it into a number field.
#include "model/ORNEffectParam.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"

/** One item of a drop-down. The icon is borrowed; the menu shows a copy. */
struct DROPDOWN_ITEM
{
    juce::String name;
    juce::String text;
    bool italic = false;
    int32_t id = 0;
    bool background = false;
    juce::Colour backgroundColour;
    const juce::Drawable* icon = nullptr;
};

class ORNPaintedDropDown : public juce::Component,
                           public juce::Label::Listener,
                           public juce::SettableTooltipClient,
                           public juce::Timer,
                           public ORNEffectParam_Impl,
                           public ORNResizableComponent
{
public:
    ORNPaintedDropDown();
    ~ORNPaintedDropDown() override;

    /** Builds and runs the item menu (through the dialog service); a choice sends code 4. */
    virtual void ShowPopup();
    void setTooltip (const juce::String& text) override;

    // Items and selection
    void AddItem (const juce::String& name, const juce::String& text, int32_t id);
    void SetItems (const juce::StringArray& names, const juce::StringArray& texts, const juce::Array<int32_t>& ids,
                   const juce::Array<bool>& italic, int selectIndex);
    void SetItemTexts (const juce::StringArray& texts, int selectIndex);
    void ClearItems (juce::OwnedArray<DROPDOWN_ITEM>* items = nullptr);
    bool SetSelectedIndex (int index, bool notify);
    bool SetSelectedId (int32_t id, bool notify);
    void SetSelectedText (const juce::String& text);
    int32_t GetSelectedId() const;
    /** Shows a text in the value label (or the disabled text while disabled). */
    void UpdateDisplayedText (const juce::String& text);

    // Labels
    void SetLabel (const WIDGET_PROPERTIES& properties);
    void SetSecondLabel (const WIDGET_PROPERTIES& properties);

    // Binding
    uint16_t GetRawValue() override;
    float GetFloatValue() override;
    void ShowValue (int32_t value, uint16_t position, const juce::String& text) override;
    void GetValueText (juce::String& out) override;
    juce::Component* GetMainComponent() override { return m_label.get(); }
    void ParamNameChanged() override;

    void labelTextChanged (juce::Label*) override;
    void timerCallback() override;
    void ApplyScale (bool setTransform) override;

    // juce::Component
    void mouseDown (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void resized() override {}
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    int m_numericMode = 0;
    bool m_nameWithTextTooltip = false;
    bool m_nameAndText = false;
    bool m_notifySynchronously = false;
    juce::OwnedArray<DROPDOWN_ITEM> m_items;
    int32_t m_selectedIndex = -1;
    int32_t m_chosenIndex = -1;
    bool m_showInValueLabel = true;
    int32_t m_numericValue = -1;
    juce::String m_numericText;
    RECT_SHAPE m_field;
    RECT_SHAPE m_disabledField;
    std::unique_ptr<ORNLabelComponent> m_label;
    std::unique_ptr<ORNLabelComponent> m_valueLabel;

private:
    void Notify (int reason) { NotifyListeners (reason, m_notifySynchronously, 0); }
    int StepCode (bool up, const juce::ModifierKeys& mods) const;
    bool HasDisabledField() const { return m_disabledField.bounds.getWidth() > 0 && m_disabledField.bounds.getHeight() > 0; }
    std::unique_ptr<ORNLabelComponent> MakeLabel (const WIDGET_PROPERTIES& properties);
};

/** Stores the colour as the label's normal text colour and applies it. Nothing for no label. */
void SetLabelNormalTextColour (ORNLabelComponent* label, juce::Colour colour);
/** The label's in-place editor accepts at most maxLength characters from allowedChars. */
void SetLabelInputRestriction (ORNLabelComponent* label, int maxLength, const juce::String& allowedChars);
