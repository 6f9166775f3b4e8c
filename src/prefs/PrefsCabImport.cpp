/*
 * Builds three selectors with their captions from the skin and links each selector to one field of
 * the configuration. Two constant tables drive the work: one maps skin names to label members, the
 * other ties a button to its choices and its setting. LoadSettings copies the settings to the
 * button texts, and buttonClicked goes the other way, from the menu to the setting. A widget may
 * be missing from the skin, so the loops test a button's pointer before using it.
 */
#include "prefs/PrefsCabImport.h"

#include "device/OstraGlobalConfiguration.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"

namespace
{
using Page = PrefsCabImport;
using LabelSlot = std::unique_ptr<ORNLabelComponent> Page::*;

/** A caption or note; notes take their text from the "string" attribute. */
const std::tuple<const char*, LabelSlot, bool> kLabels[] = {
    { "labelCabImport", &Page::m_labelCabImport, false },    { "labelIrProcessing", &Page::m_labelIrProcessing, false },
    { "notesIrProcessing", &Page::m_notesIrProcessing, true }, { "labelIrOutput", &Page::m_labelIrOutput, false },
    { "notesIrOutput", &Page::m_notesIrOutput, true },       { "labelWavImport", &Page::m_labelWavImport, false },
    { "notesWavImport", &Page::m_notesWavImport, true },
};

/** A selector: its button, its choices and the setting it writes. */
struct ChoiceSetting
{
    // The widget's name in the skin section; BuildWidget matches it exactly, and a name found in
    // neither table is ignored.
    const char* name;
    std::unique_ptr<ORNDrawableButton> Page::* button;
    const ID_STRING* table;
    int TK7GlobalConfiguration::* field;
};

const ChoiceSetting kChoiceSettings[] = {
    { "btnIrProcessing", &Page::m_btnIrProcessing, IR_PROCESSING_CHOICES, &TK7GlobalConfiguration::m_irProcessingMode },
    { "btnIrOutput", &Page::m_btnIrOutput, IR_OUTPUT_CHOICES, &TK7GlobalConfiguration::m_irOutputFormat },
    { "btnWavImport", &Page::m_btnWavImport, WAV_IMPORT_CHOICES, &TK7GlobalConfiguration::m_wavImportFormat },
};
} // namespace

PrefsCabImport::PrefsCabImport (const juce::String& name, PreferencesDialog* dialog) : PreferencesCategory (name, dialog)
{
    ForEachWidget (FindSection ("PreferencesCabImport"),
                   [this] (const juce::XmlElement& element, const juce::String& widget) { BuildWidget (element, widget); });
}

// Defaulted here because the header only forward-declares the widget classes, and unique_ptr needs
// the complete types to delete them.
PrefsCabImport::~PrefsCabImport() = default;

void PrefsCabImport::BuildWidget (const juce::XmlElement& element, const juce::String& name)
{
    for (auto& [widget, slot, textFromString] : kLabels)
        if (name == widget)
            return Place (this->*slot, BuildLabel (element, textFromString));
    for (auto& setting : kChoiceSettings)
        if (name == setting.name)
            return Place (this->*setting.button,
                          ORNDrawableButton::CreateFromSkin (m_services.skinManager, &element, name, this, true));
}

void PrefsCabImport::LoadSettings()
{
    auto* config = m_services.configuration;
    if (config == nullptr)
        return;
    // An id for which LookupIdString gives no text leaves the button's text as it was.
    for (auto& setting : kChoiceSettings)
        if (auto* button = (this->*setting.button).get())
            if (const auto text = LookupIdString (setting.table, config->*setting.field); text.isNotEmpty())
                SetSelectorText (*button, text);
}

void PrefsCabImport::EnableControls (bool enabled)
{
    for (auto& setting : kChoiceSettings)
        if (auto* button = (this->*setting.button).get())
            button->setEnabled (enabled);
}

void PrefsCabImport::ApplyScale (bool setTransform)
{
    ScalePage (setTransform);
    ScaleParts ({ m_labelCabImport.get(), m_labelIrProcessing.get(), m_btnIrProcessing.get(), m_notesIrProcessing.get(),
                  m_labelIrOutput.get(), m_btnIrOutput.get(), m_notesIrOutput.get(), m_labelWavImport.get(),
                  m_btnWavImport.get(), m_notesWavImport.get() },
                setTransform);
}

int PrefsCabImport::ShowChoiceMenu (ORNDrawableButton& button, const ID_STRING* table)
{
    // Without a configuration no menu opens, so a nonzero result also tells buttonClicked that
    // there is a field to write.
    if (m_services.configuration == nullptr)
        return 0;
    return ShowChoiceTableMenu (button, table);
}

void PrefsCabImport::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // button is not null here, so the empty slot of an absent selector cannot match it.
    for (auto& setting : kChoiceSettings)
        if (auto* selector = (this->*setting.button).get(); selector == button)
        {
            // A result of 0 leaves the setting alone, so an entry with id 0 could not be stored.
            // If btnWavImport is clicked and the entry with id 2 is chosen, m_wavImportFormat
            // becomes 2.
            if (const int choice = ShowChoiceMenu (*selector, setting.table); choice != 0)
                m_services.configuration->*setting.field = choice;
            return;
        }
}
