/*
 * Builds a page of notes and check boxes from its skin section and ties each box to one bool of
 * the settings. The table kRows drives it: row i describes m_widgets[i], so building, filling,
 * storing and looking up are loops over the same index. The constructor only creates the widgets;
 * LoadSettings gives them their texts and ticks. After that a click carries the value the other
 * way, from the box into the setting, and device events switch the boxes off and on.
 */
#include "prefs/PrefsPromptsContent.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/LocalizedText.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNLabelComponent.h"

namespace
{
/** The page's widgets in member order: the skin name, the message of its
    text and, for a check box, the setting it mirrors. */
struct PromptRow
{
    const char* name;
    int textId;
    // A pointer to member, applied to the configuration the page holds. Being null, it also makes
    // BuildWidget create a label instead of a check box.
    bool TK7GlobalConfiguration::* setting; // none for a note
};

// The ids are spelled out because they do not follow the row order: 98 stands between 79 and 82. A
// new row needs widgetCount raised too, since surplus initialisers do not compile.
const PromptRow kRows[PrefsPromptsContent::widgetCount] = {
    { "generalNotes", 78, nullptr },
    { "checkPromptLRLoad", 79, &TK7GlobalConfiguration::m_promptManagerLoad },
    { "checkPromptLRSave", 98, &TK7GlobalConfiguration::m_promptManagerSave },
    { "checkShowTooltips", 82, &TK7GlobalConfiguration::m_showTooltips },
    { "checkExportStripGlobals", 83, &TK7GlobalConfiguration::m_exportStripGlobals },
    { "notesExportStripGlobals", 84, nullptr },
    { "checkSnapshotStripGlobals", 85, &TK7GlobalConfiguration::m_snapshotStripGlobals },
    { "checkAllowMoreThanOneInstance", 86, &TK7GlobalConfiguration::m_allowMoreThanOne },
    { "checkSearchNumberAndName", 87, &TK7GlobalConfiguration::m_searchNumberAndName },
    { "checkCheckForUpdate", 88, &TK7GlobalConfiguration::m_checkForUpdate },
    { "checkPromptEdited", 91, &TK7GlobalConfiguration::m_promptEdited },
    { "checkDefaultAllBanks", 92, &TK7GlobalConfiguration::m_defaultAllBanks },
    { "checkPromptPbMlm", 93, &TK7GlobalConfiguration::m_promptPbLayoutChange },
    { "checkDefaultAmpIdeal", 94, &TK7GlobalConfiguration::m_defaultAmpIdeal },
    { "checkRefreshScratchpads", 95, &TK7GlobalConfiguration::m_refreshScratchpads },
    { "checkReadPresetsAtStartup", 96, &TK7GlobalConfiguration::m_readPresetsAtStartup },
    { "checkReadCabsAtStartup", 97, &TK7GlobalConfiguration::m_readCabsAtStartup },
};
} // namespace

PrefsPromptsContent::PrefsPromptsContent (const juce::String& name, PreferencesDialog* dialog)
    : PreferencesCategory (name, dialog)
{
    if (auto* dm = m_services.deviceManager)
        dm->addChangeListener (this);
    ForEachWidget (FindSection ("PreferencesPrompts"),
                   [this] (const juce::XmlElement& element, const juce::String& widget) { BuildWidget (element, widget); });
}

PrefsPromptsContent::~PrefsPromptsContent()
{
    // Unregistering comes first, so no device event reaches the page while its widgets go.
    if (auto* dm = m_services.deviceManager)
        dm->removeChangeListener (this);
    for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it)
        *it = {};
}

void PrefsPromptsContent::BuildWidget (const juce::XmlElement& element, const juce::String& name)
{
    for (size_t i = 0; i < std::size (kRows); ++i)
    {
        // An element whose name is in no row creates nothing.
        if (name != kRows[i].name)
            continue;
        auto& widget = m_widgets[i];
        if (kRows[i].setting == nullptr)
            return Place (widget.note, BuildLabel (element, true));
        auto box = ORNCheckBox::CreateFromSkin (m_services.skinManager, &element);
        if (box != nullptr)
            box->addListener (this);
        return Place (widget.box, std::move (box));
    }
}

ORNCheckBox* PrefsPromptsContent::FindBox (const juce::String& name) const
{
    // Null has three causes: an unknown name, the name of a note, or a box that was not built.
    for (size_t i = 0; i < std::size (kRows); ++i)
        if (name == kRows[i].name)
            return m_widgets[i].box.get();
    return nullptr;
}

//==============================================================================
void PrefsPromptsContent::LoadSettings()
{
    if (auto* texts = m_services.localizedText)
        for (size_t i = 0; i < std::size (kRows); ++i)
        {
            const auto text = texts->GetText (kRows[i].textId);
            auto& widget = m_widgets[i];
            if (widget.note != nullptr)
                widget.note->setText (text, juce::dontSendNotification);
            if (auto* box = widget.box.get())
            {
                if (box->getButtonText() != text)
                    box->setButtonText (text);
                // The width is measured after the text is set, and the height is kept: a tick part
                // of 20 and a text of 130 give a box 150 wide.
                int tick = 0, textWidth = 0;
                box->GetTextSize (tick, textWidth);
                box->setSize (tick + textWidth, box->getHeight());
            }
        }

    // The setting needs no null check here, because BuildWidget makes a box only for a row that
    // has one. The ticks load even without a message catalogue.
    if (auto* config = m_services.configuration)
        for (size_t i = 0; i < std::size (kRows); ++i)
            if (auto* box = m_widgets[i].box.get())
                box->setToggleState (config->*kRows[i].setting, juce::dontSendNotification);
}

void PrefsPromptsContent::EnableControls (bool enabled)
{
    for (auto& widget : m_widgets)
        if (widget.box != nullptr)
            widget.box->setEnabled (enabled);
}

void PrefsPromptsContent::ApplyScale (bool setTransform)
{
    ScalePage (setTransform);
    for (auto& widget : m_widgets)
        ScaleParts ({ widget.note.get(), widget.box.get() }, setTransform);
}

void PrefsPromptsContent::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < std::size (kRows); ++i)
    {
        // An absent box yields a null pointer, which a null button would match without the first
        // test.
        if (button == nullptr || button != m_widgets[i].box.get())
            continue;
        if (auto* config = m_services.configuration)
        {
            // Stored before the tooltip command is sent, so that the new value is in place when
            // the command runs.
            config->*kRows[i].setting = button->getToggleState();
            // The tooltips come or go at once.
            if (kRows[i].setting == &TK7GlobalConfiguration::m_showTooltips)
                PerformPreferenceCommand (m_services.commandTarget, tooltipCommand);
        }
        return;
    }
}

void PrefsPromptsContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* dm = m_services.deviceManager;
    if (dm == nullptr || source != dm)
        return;
    const int event = dm->GetEvent();
    // The latest event decides, without a count: two starts followed by one done leave the boxes
    // enabled. Other events change nothing.
    if (event == eventVersionQueryStart || event == eventInitializationStart)
        EnableControls (false);
    else if (event == eventVersionQueryDone || event == eventInitializationDone)
        EnableControls (true);
}
