#pragma once
// The base of every page of the preferences dialog: a component at its place
// in the dialog, scaled with it, that sets its widgets from the settings store
// and enables or disables them as the dialog asks. Pages keep no state of
// their own: every control writes its setting at once.
#include "prefs/PreferenceChoices.h"
#include "widgets/ORNResizableComponent.h"

#include <memory>

class ORNLabelComponent;
class ORNPaintedButton;
class PreferencesDialog;

class PreferencesCategory : public juce::Component, public ORNResizableComponent
{
public:
    /** Takes the services of the owning dialog (none without one). */
    PreferencesCategory (const juce::String& name, PreferencesDialog* dialog);
    ~PreferencesCategory() override;

    /** Sets every widget from the current settings. */
    virtual void LoadSettings() = 0;
    /** Enables or disables the page's interactive widgets. */
    virtual void EnableControls (bool enabled) = 0;

    PreferencesDialog* const m_dialog;
    const juce::String m_categoryName;
    const PREFERENCES_CONTEXT m_services;

protected:
    /** The top-level skin section of that tag, or none. */
    const juce::XmlElement* FindSection (const char* tag) const;

    /** Calls build (element, name) for every "Widget" child of the section, in
        document order. */
    template <typename Build>
    static void ForEachWidget (const juce::XmlElement* section, Build&& build)
    {
        if (section != nullptr)
            for (auto* element : section->getChildWithTagNameIterator ("Widget"))
                build (*element, element->getStringAttribute ("name"));
    }

    /** Puts a new widget into its slot: one built earlier under that name is
        taken out and deleted, the new one is made visible and added. */
    template <typename T>
    void Place (std::unique_ptr<T>& slot, std::unique_ptr<T> widget)
    {
        if (slot != nullptr)
            removeChildComponent (slot.get());
        slot = std::move (widget);
        if (slot != nullptr)
            addAndMakeVisible (*slot);
    }

    /** A label from its element; with textFromString its text becomes the
        element's "string" attribute (empty when absent). */
    std::unique_ptr<ORNLabelComponent> BuildLabel (const juce::XmlElement& element, bool textFromString) const;
    /** A painted button from its element (none when the element does not make
        a valid record) that takes keyboard focus and reports its clicks to the
        listener as change messages. */
    std::unique_ptr<ORNPaintedButton> BuildPaintedButton (const juce::XmlElement& element,
                                                          juce::ChangeListener* listener) const;

    /** The design bounds are captured once; with setTransform the page takes
        its scale factor as its transform. */
    void ScalePage (bool setTransform) { ApplyScaleTo (*this, setTransform); }
    /** The page's factor passed on to each part. */
    void ScaleParts (std::initializer_list<ORNResizableComponent*> parts, bool setTransform) const;
};
