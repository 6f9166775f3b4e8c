/*
 * Runs the port selectors, four selectors of stored choices, the check marks of the open ports and
 * the port reset. buttonClicked sends a click to a port menu or to a row of kChoiceSettings, where
 * the chosen id is stored and then announced through the dialog or applied by recomputing the
 * timings. A port choice passes through ShowPortMenu, which stores the name, sends the reopen
 * command and then reads the open state for the marks. The configuration reached through
 * m_services holds names and choices, and LoadSettings copies them back to the selectors.
 */
#include "prefs/PrefsGeneralContent.h"

#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "prefs/PreferencesDialog.h"
#include "skin/DialogService.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

namespace
{
using Page = PrefsGeneralContent;
using LabelSlot = std::unique_ptr<ORNLabelComponent> Page::*;
using ButtonSlot = std::unique_ptr<ORNDrawableButton> Page::*;

// Skin names and the members they fill; a name the skin leaves out keeps its member null.
const std::pair<const char*, LabelSlot> kLabels[] = {
    { "labelPorts", &Page::m_labelPorts },
    { "labelMidiIn", &Page::m_labelMidiIn },
    { "labelMidiOut", &Page::m_labelMidiOut },
    { "labelPortsNotes", &Page::m_labelPortsNotes },
    { "labelControls", &Page::m_labelControls },
    { "labelKnobControl", &Page::m_labelKnobControl },
    { "labelKnobNotes", &Page::m_labelKnobNotes },
    { "labelKnobRing", &Page::m_labelKnobRing },
    { "labelKnobRingNotes", &Page::m_labelKnobRingNotes },
    { "labelMouseWheel", &Page::m_labelMouseWheel },
    { "labelParameterRefresh", &Page::m_labelParameterRefresh },
    { "labelParameterRefreshNotes", &Page::m_labelParameterRefreshNotes },
};

const std::pair<const char*, ButtonSlot> kButtons[] = {
    { "btnMidiIn", &Page::m_btnMidiIn },
    { "btnMidiOut", &Page::m_btnMidiOut },
    { "MidiInCheck", &Page::m_midiInCheck },
    { "MidiOutCheck", &Page::m_midiOutCheck },
    { "btnKnobControl", &Page::m_btnKnobControl },
    { "btnKnobRing", &Page::m_btnKnobRing },
    { "btnMouseWheel", &Page::m_btnMouseWheel },
    { "btnParameterRefresh", &Page::m_btnParameterRefresh },
};

/** A selector of a stored choice: its table, the field it writes and the
    change notice that follows (none for the refresh rate, which the polling
    periods follow instead). */
struct ChoiceSetting
{
    ButtonSlot selector;
    const ID_STRING* table;
    int TK7GlobalConfiguration::* field;
    // noticeNone does more than stay quiet: buttonClicked then calls RecomputeTimings instead of
    // SetChangeNotice.
    int notice;
};

const ChoiceSetting kChoiceSettings[] = {
    { &Page::m_btnKnobControl, KNOB_MODE_CHOICES, &TK7GlobalConfiguration::m_knobTracking,
      PreferenceNoticeSource::noticeKnobTracking },
    { &Page::m_btnKnobRing, KNOB_RING_CHOICES, &TK7GlobalConfiguration::m_knobContrast,
      PreferenceNoticeSource::noticeKnobContrast },
    { &Page::m_btnMouseWheel, MOUSE_WHEEL_CHOICES, &TK7GlobalConfiguration::m_mouseScrolling,
      PreferenceNoticeSource::noticeMouseScrolling },
    { &Page::m_btnParameterRefresh, REFRESH_RATE_CHOICES, &TK7GlobalConfiguration::m_refreshRate,
      PreferenceNoticeSource::noticeNone },
};

void ShowIf (ORNDrawableButton* mark, bool shown)
{
    if (mark != nullptr)
        mark->setVisible (shown);
}
} // namespace

PrefsGeneralContent::PrefsGeneralContent (const juce::String& name, PreferencesDialog* dialog)
    : PreferencesCategory (name, dialog)
{
    ForEachWidget (FindSection ("PreferencesGeneral"),
                   [this] (const juce::XmlElement& element, const juce::String& widget) { BuildWidget (element, widget); });
}

PrefsGeneralContent::~PrefsGeneralContent()
{
    // Destroys the reset button while the rest of the page still exists, ahead of the members' own
    // destruction.
    m_btnResetPort.reset();
}

void PrefsGeneralContent::BuildWidget (const juce::XmlElement& element, const juce::String& name)
{
    for (auto& [widget, slot] : kLabels)
        if (name == widget)
            return Place (this->*slot, BuildLabel (element, false));
    for (auto& [widget, slot] : kButtons)
        if (name == widget)
            return Place (this->*slot, ORNDrawableButton::CreateFromSkin (m_services.skinManager, &element, name, this, true));
    // A painted button has its own type, so it does not fit kButtons, and its click is handled in
    // changeListenerCallback instead of buttonClicked.
    if (name == "btnResetPort")
        Place (m_btnResetPort, BuildPaintedButton (element, this));
}

//==============================================================================
void PrefsGeneralContent::LoadSettings()
{
    auto* config = m_services.configuration;
    if (config == nullptr)
        return;
    // An empty stored name shows as a prompt; the prompt is display text alone and is not written
    // to the setting.
    if (m_btnMidiIn != nullptr)
        SetSelectorText (*m_btnMidiIn, config->m_midiInPort.isEmpty() ? juce::String ("Select an Input Port") : config->m_midiInPort);
    if (m_btnMidiOut != nullptr)
        SetSelectorText (*m_btnMidiOut, config->m_midiOutPort.isEmpty() ? juce::String ("Select an Output Port") : config->m_midiOutPort);
    for (auto& setting : kChoiceSettings)
        if (auto* selector = (this->*setting.selector).get())
            if (const auto text = LookupIdString (setting.table, config->*setting.field); text.isNotEmpty())
                SetSelectorText (*selector, text);
}

void PrefsGeneralContent::EnableControls (bool enabled)
{
    // The reset button and the check marks are not in this list and keep their state; the marks
    // follow the ports instead.
    for (auto* selector : { m_btnMidiIn.get(), m_btnMidiOut.get(), m_btnKnobControl.get(), m_btnKnobRing.get(),
                            m_btnMouseWheel.get(), m_btnParameterRefresh.get() })
        if (selector != nullptr)
            selector->setEnabled (enabled);
}

void PrefsGeneralContent::ApplyScale (bool setTransform)
{
    ScalePage (setTransform);
    ScaleParts ({ m_labelPorts.get(), m_labelMidiIn.get(), m_labelMidiOut.get(), m_btnMidiIn.get(), m_btnMidiOut.get(),
                  m_midiInCheck.get(), m_midiOutCheck.get(), m_labelPortsNotes.get(), m_labelControls.get(),
                  m_labelKnobControl.get(), m_btnKnobControl.get(), m_labelKnobNotes.get(), m_labelKnobRing.get(),
                  m_btnKnobRing.get(), m_labelKnobRingNotes.get(), m_labelMouseWheel.get(), m_btnMouseWheel.get(),
                  m_labelParameterRefresh.get(), m_btnParameterRefresh.get(), m_labelParameterRefreshNotes.get() },
                setTransform);
}

//==============================================================================
void PrefsGeneralContent::buttonClicked (juce::Button* button)
{
    // Absent selectors are null, so with null ruled out here the comparisons below can match only
    // a widget that exists.
    if (button == nullptr)
        return;
    if (button == m_btnMidiIn.get())
        return ShowInputPortMenu();
    if (button == m_btnMidiOut.get())
        return ShowOutputPortMenu();
    for (auto& setting : kChoiceSettings)
    {
        auto* selector = (this->*setting.selector).get();
        if (button != selector)
            continue;
        const int choice = ShowChoiceMenu (*selector, setting.table);
        // 0 covers both a dismissed menu and a missing configuration, so past this point
        // m_services.configuration can be dereferenced.
        if (choice == 0)
            return;
        auto& config = *m_services.configuration;
        // Stored before the notice goes out, so a listener reading the setting finds the new
        // value. For the knob ring, m_knobContrast takes the id and then noticeKnobContrast is
        // sent.
        config.*setting.field = choice;
        if (setting.notice != PreferenceNoticeSource::noticeNone)
        {
            if (m_dialog != nullptr)
                m_dialog->SetChangeNotice (setting.notice);
        }
        else
        {
            config.RecomputeTimings(); // the polling periods follow the refresh rate at once
        }
        return;
    }
}

void PrefsGeneralContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The null test on source matters: without it a null source would equal an absent reset
    // button, and the next condition would dereference null.
    if (source != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_btnResetPort.get())
        && m_btnResetPort->GetNotifyReason() == kNotifyActivated)
        ResetPorts();
}

int PrefsGeneralContent::ShowChoiceMenu (ORNDrawableButton& selector, const ID_STRING* table)
{
    if (m_services.configuration == nullptr)
        return 0;
    return ShowChoiceTableMenu (selector, table);
}

//==============================================================================
bool PrefsGeneralContent::ChoosePort (bool input, ORNDrawableButton& selector, juce::String& displayText, juce::String& name)
{
    // The caller has checked the transport. The menu ids index this local list and are the
    // position plus 1, because 0 is the result of a dismissed menu: with three ports the ids are 1
    // to 3, and 2 picks the port at index 1. The entry for no port uses -1, which lies outside
    // that range.
    juce::Array<PORT_SELECTION> ports;
    if (input)
        m_services.transport->GetInputDevices (ports);
    else
        m_services.transport->GetOutputDevices (ports);

    juce::PopupMenu menu;
    menu.addItem (-1, noPortName);
    menu.addSeparator();
    for (int i = 0; i < ports.size(); ++i)
        menu.addItem (i + 1, ports.getReference (i).description);

    const int chosen = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (&selector));
    // On false both output strings are left as they were, and the caller stops before changing
    // anything.
    if (chosen == 0 || chosen > ports.size())
        return false;
    if (chosen < 0)
    {
        displayText = name = noPortName;
        return true;
    }
    const auto& port = ports.getReference (chosen - 1);
    displayText = port.description;
    name = port.name;
    return true;
}

// Carries one port choice from the menu to the reopened port. storeDisplayName picks which of
// ChoosePort's two strings is stored: the description shown in the menu or the port's name.
// outputFollows writes the same string to the output setting and reopens that port as well.
void PrefsGeneralContent::ShowPortMenu (bool input, bool storeDisplayName, bool outputFollows)
{
    auto* selector = (input ? m_btnMidiIn : m_btnMidiOut).get();
    if (selector == nullptr || m_services.transport == nullptr)
        return;
    juce::String text, name;
    if (! ChoosePort (input, *selector, text, name))
        return;
    SetSelectorText (*selector, text);
    auto* config = m_services.configuration;
    const auto stored = storeDisplayName ? text : name;
    // With no configuration there is no output name to copy, so only the chosen direction is
    // reopened.
    outputFollows = outputFollows && config != nullptr;
    if (config != nullptr)
    {
        (input ? config->m_midiInPort : config->m_midiOutPort) = stored;
        if (outputFollows)
            config->m_midiOutPort = stored;
    }
    // Sent after the names are stored, so that a handler reading the configuration sees the new
    // choice.
    PerformPreferenceCommand (m_services.commandTarget, input ? reopenInputCommand : reopenOutputCommand);
    if (outputFollows)
        PerformPreferenceCommand (m_services.commandTarget, reopenOutputCommand);
    UpdateCheckMarks();
}

void PrefsGeneralContent::ShowInputPortMenu()
{
    ShowPortMenu (true, false, false);
}

void PrefsGeneralContent::ShowOutputPortMenu()
{
    ShowPortMenu (false, false, false);
}

void TK7PrefsGeneralContent::ShowInputPortMenu()
{
    // The unit's one port is stored under the name it is shown with, for the
    // output too when it has no selector of its own; both ports are reopened.
    ShowPortMenu (true, true, OutputFollowsInput());
}

// Puts both default names back first, then reopens the ports. On a page without an output selector
// whose output follows the input, the output command is still sent as long as there is a
// configuration.
void PrefsGeneralContent::ResetPorts()
{
    auto* config = m_services.configuration;
    if (config != nullptr)
    {
        config->m_midiInPort = config->m_defaultMidiIn;
        config->m_midiOutPort = config->m_defaultMidiOut;
    }
    if (m_btnMidiIn != nullptr)
        PerformPreferenceCommand (m_services.commandTarget, reopenInputCommand);
    // The output port is reopened too where the output name follows the input's.
    if (m_btnMidiOut != nullptr || (OutputFollowsInput() && config != nullptr))
        PerformPreferenceCommand (m_services.commandTarget, reopenOutputCommand);
    UpdateCheckMarks();
    // Shows the restored names in the selectors; an empty default appears as the prompt to select
    // a port.
    LoadSettings();
}

void PrefsGeneralContent::ShowCheckMarks (bool inputOpen, bool outputOpen)
{
    ShowIf (m_midiInCheck.get(), inputOpen);
    ShowIf (m_midiOutCheck.get(), outputOpen);
}

void PrefsGeneralContent::UpdateCheckMarks()
{
    // A missing transport counts as both ports closed, which hides both marks.
    auto* transport = m_services.transport;
    ShowCheckMarks (transport != nullptr && transport->IsInputOpen(), transport != nullptr && transport->IsOutputOpen());
}
