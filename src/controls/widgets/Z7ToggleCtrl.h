/*
 * Declares a component that owns its button and label and keeps no on/off field of its own, since
 * GetToggleState asks the button. Values, names and flags come in through the overrides of
 * ORNEffectParam_Impl, and several of these simply pass the change on to a private child or ask
 * for a repaint. A control made by the constructor alone has no children; Create or SetButton adds
 * them.
 */
#pragma once
// The family's on/off control: an image switch, a caption under it and the
// modifier mark. A click flips the switch and reports reason 2; values from
// the unit set it without notification.
#include "widgets/IndicatorProperties.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"

#include <memory>

class SkinManager;

// The plain record between the skin and the control: ReadProperties fills it and Create reads it,
// so one record can build several controls.
struct TOGGLE_PROPERTIES
{
    juce::Rectangle<int> bounds;
    DRAWABLE_BUTTON_PROPERTIES svgButton;
    WIDGET_PROPERTIES label;
    INDICATOR_PROPERTIES modifier;
};

class Z7ToggleCtrl : public juce::Component,
                     public juce::Button::Listener,
                     public ORNEffectParam_Impl,
                     public ORNResizableComponent
{
public:
    Z7ToggleCtrl();
    ~Z7ToggleCtrl() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, TOGGLE_PROPERTIES* properties);
    /** Always a toggle, even from a default record. */
    static std::unique_ptr<Z7ToggleCtrl> Create (const TOGGLE_PROPERTIES& properties);

    void SetToggleState (uint16_t value);
    bool GetToggleState() const;
    ORNLabelComponent* GetLabel() const { return m_label.get(); }
    // The control keeps ownership. The pointer may be null, and it dangles once SetButton has
    // replaced the button.
    ORNDrawableButton* GetButton() const { return m_button.get(); }
    void SetButton (const DRAWABLE_BUTTON_PROPERTIES& properties);
    void ShowParamName();
    void SyncInputEnabled();

    // Binding
    void ShowValue (int32_t value, uint16_t position, const juce::String& text) override;
    // The state as a number, matching what SetToggleState takes: 1 for on and 0 for off, also when
    // there is no button.
    uint16_t GetRawValue() override { return GetToggleState() ? 1 : 0; }
    juce::Component* GetMainComponent() override { return m_label.get(); }
    void UpdateAccessibilityTitle() override;
    // The mark is drawn in paint and named in the accessibility title, so a change has to refresh
    // both.
    void ModifierEnabledChanged() override { repaint(); UpdateAccessibilityTitle(); }
    void ModifierAttachedChanged() override { repaint(); UpdateAccessibilityTitle(); }
    void EditableChanged() override { SyncInputEnabled(); }
    void ParamNameChanged() override { ShowParamName(); }

    void buttonClicked (juce::Button*) override;
    void ApplyScale (bool setTransform) override;

    void mouseDown (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Look of the modifier mark, copied from the record by Create and used by paint when a
    // modifier is attached.
    INDICATOR_PROPERTIES m_modifier;

private:
    std::unique_ptr<ORNDrawableButton> m_button;
    std::unique_ptr<ORNLabelComponent> m_label;
};
