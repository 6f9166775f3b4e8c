/*
 * Gives the preference pages their shared building blocks: finding a skin section, making labels
 * and buttons from its elements, and passing the scale on to parts. The builders only return the
 * new widget; the page then puts it in a slot with Place, which adds it to the page.
 */
#include "prefs/PreferencesCategory.h"

#include "prefs/PreferencesDialog.h"
#include "skin/SkinManager.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

// The services are copied once, so the dialog's own must be filled in before it creates a page;
// later changes there do not reach the page.
PreferencesCategory::PreferencesCategory (const juce::String& name, PreferencesDialog* dialog)
    : m_dialog (dialog), m_categoryName (name), m_services (dialog != nullptr ? dialog->m_services : PREFERENCES_CONTEXT())
{
}

PreferencesCategory::~PreferencesCategory() = default;

const juce::XmlElement* PreferencesCategory::FindSection (const char* tag) const
{
    auto* root = m_services.skinManager != nullptr ? m_services.skinManager->GetSkinRoot() : nullptr;
    return root != nullptr ? root->getChildByName (tag) : nullptr;
}

std::unique_ptr<ORNLabelComponent> PreferencesCategory::BuildLabel (const juce::XmlElement& element, bool textFromString) const
{
    WIDGET_PROPERTIES style;
    ORNLabelComponent::ReadProperties (m_services.skinManager, &element, &style);
    auto label = ORNLabelComponent::Create (style);
    if (textFromString)
        label->setText (element.getStringAttribute ("string"), juce::dontSendNotification);
    return label;
}

std::unique_ptr<ORNPaintedButton> PreferencesCategory::BuildPaintedButton (const juce::XmlElement& element,
                                                                           juce::ChangeListener* listener) const
{
    PAINTED_BUTTON_PROPERTIES style;
    ORNPaintedButton::ReadProperties (m_services.skinManager, &element, &style);
    auto button = ORNPaintedButton::Create (style);
    // An element without a valid record yields null, which the caller has to expect. The listener
    // is held as a plain pointer and must stay alive while the button can still report.
    if (button != nullptr)
    {
        button->setWantsKeyboardFocus (true);
        button->addChangeListener (listener);
    }
    return button;
}

void PreferencesCategory::ScaleParts (std::initializer_list<ORNResizableComponent*> parts, bool setTransform) const
{
    for (auto* part : parts)
        ScalePart (part, setTransform);
}
