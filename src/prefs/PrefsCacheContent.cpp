/*
 * Connects three refresh buttons to the device manager's queued operations and reports their end
 * in a bubble. One table row per section holds its widgets, operation, events and messages, and
 * the methods loop over these rows. A click arrives in changeListenerCallback and goes to
 * QueueRefresh, which pushes the operation. The device manager's events come back to that same
 * callback, which disables the buttons at a start and enables them at the end. The events of one
 * section act on all three buttons.
 */
#include "prefs/PrefsCacheContent.h"

#include "device/OstraDeviceManager.h"
#include "skin/LocalizedText.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

namespace
{
using Page = PrefsCacheContent;
using LabelSlot = std::unique_ptr<ORNLabelComponent> Page::*;
using ButtonSlot = std::unique_ptr<ORNPaintedButton> Page::*;

/** One section of the page: its widgets, the operation its button queues
    with its start and done events, the note's and the bubble's messages.
    (The version query and the initialisation disable the buttons too.) */
struct Section
{
    const char* heading;
    const char* notes;
    const char* button;
    LabelSlot headingSlot, notesSlot;
    ButtonSlot buttonSlot;
    // A pointer to member, so the constant table needs no device manager; QueueRefresh applies it
    // to the current one.
    PresetStateMachine OstraDeviceManager::* operation;
    // When set, QueueRefresh does nothing until the device manager's identified flag is set; the
    // block definitions row is the one without it.
    bool needsIdentifiedUnit;
    bool allEffects; // the operation's argument is -1, all of them
    int startEvent, doneEvent;
    // Catalogue ids: for the cabinet names LoadSettings puts text 44 in the note, and ShowBubble
    // shows text 48 when eventCabNamesDone arrives.
    int notesMessage, bubbleMessage;
};

const Section kSections[] = {
    { "presetNamesLabel", "presetNamesNotes", "presetNamesRefreshBtn", &Page::m_presetNamesLabel, &Page::m_presetNamesNotes,
      &Page::m_presetNamesRefreshBtn, &OstraDeviceManager::opRefreshPresetNames, true, false, eventPresetNamesStart, eventPresetNamesDone, 45, 49 },
    { "cabNamesLabel", "cabNamesNotes", "cabNamesRefreshBtn", &Page::m_cabNamesLabel, &Page::m_cabNamesNotes,
      &Page::m_cabNamesRefreshBtn, &OstraDeviceManager::opRefreshCabinetNames, true, true, eventCabNamesStart, eventCabNamesDone, 44, 48 },
    { "blockDefsLabel", "blockDefsNotes", "blockDefsRefreshBtn", &Page::m_blockDefsLabel, &Page::m_blockDefsNotes,
      &Page::m_blockDefsRefreshBtn, &OstraDeviceManager::opQueryAllParamDefinitions, false, true, eventDefinitionsStart, eventDefinitionsDone, 46, 50 },
};
} // namespace

PrefsCacheContent::PrefsCacheContent (const juce::String& name, PreferencesDialog* dialog)
    : PreferencesCategory (name, dialog)
{
    m_bubbleFont = juce::Font (m_bubbleFontSize);
    if (auto* dm = m_services.deviceManager)
        dm->addChangeListener (this);
    ForEachWidget (FindSection ("PreferencesCache"),
                   [this] (const juce::XmlElement& element, const juce::String& widget) { BuildWidget (element, widget); });
    // The bubble needs a parent before showAt; addChildComponent gives it one and leaves it hidden
    // until then.
    addChildComponent (m_bubble);
}

PrefsCacheContent::~PrefsCacheContent()
{
    // The device manager keeps a pointer to this page as a listener, so it must be taken out
    // before the page is gone.
    if (auto* dm = m_services.deviceManager)
        dm->removeChangeListener (this);
}

void PrefsCacheContent::BuildWidget (const juce::XmlElement& element, const juce::String& name)
{
    // This element is a style and not a widget, so it is read into members and nothing is placed.
    if (name == "snapshotBubble")
        return ReadBubbleStyle (element);
    for (auto& section : kSections)
    {
        if (name == section.heading)
            return Place (this->*section.headingSlot, BuildLabel (element, true));
        if (name == section.notes)
            return Place (this->*section.notesSlot, BuildLabel (element, true));
        if (name == section.button)
            return Place (this->*section.buttonSlot, BuildPaintedButton (element, this));
    }
}

void PrefsCacheContent::ReadBubbleStyle (const juce::XmlElement& element)
{
    namespace A = SkinAttributes;
    // The font's height is the skin's; the size the page scales from stays 12.
    if (auto face = m_services.skinManager->GetFont (element.getStringAttribute ("font")))
        m_bubbleFont = juce::Font (face);
    m_bubbleFont.setHeight ((float) A::Real (element, "fontSize", 0.0));
    if (A::Int (element, "fontBold", 0) != 0)
        m_bubbleFont.setBold (true);
    m_bubbleTextColour = A::Colour (element, "fontColor");
    m_bubbleBackgroundColour = A::Colour (element, "backgroundColor");
    m_bubbleDisplayMs = A::Int (element, "bubblePopTime", 0);
}

//==============================================================================
void PrefsCacheContent::LoadSettings()
{
    auto* texts = m_services.localizedText;
    if (texts == nullptr)
        return;
    for (auto& section : kSections)
        if (auto* notes = (this->*section.notesSlot).get())
        {
            notes->setText (texts->GetText (section.notesMessage), juce::dontSendNotification);
            notes->FitWidthToText();
        }
}

void PrefsCacheContent::EnableControls (bool enabled)
{
    for (auto& section : kSections)
        if (auto* button = (this->*section.buttonSlot).get())
            button->setEnabled (enabled);
}

void PrefsCacheContent::ApplyScale (bool setTransform)
{
    ScalePage (setTransform);
    // Computed from the fixed base size and not from the current height, so repeated scaling does
    // not add up: a factor of 1.5 gives 18 each time.
    if (setTransform)
        m_bubbleFont.setHeight (m_bubbleFontSize * (float) m_scaleFactor);
}

void PrefsCacheContent::ShowBubble (int messageId, juce::Component* target)
{
    auto* texts = m_services.localizedText;
    if (texts == nullptr)
        return;
    m_bubbleText = texts->GetText (messageId);
    juce::AttributedString text;
    text.append (m_bubbleText, m_bubbleFont, m_bubbleTextColour);
    m_bubble.setColour (juce::BubbleComponent::backgroundColourId, m_bubbleBackgroundColour);
    // A time of 0 keeps the bubble until it is clicked, and a negative skin value is treated as 0.
    // The last argument must stay false: the bubble is a member, and true would make it delete
    // itself.
    m_bubble.showAt (target != nullptr ? target : this, text, juce::jmax (0, m_bubbleDisplayMs), true, false);
}

// index is a row of kSections, 0 to 2; changeListenerCallback passes its loop counter.
void PrefsCacheContent::QueueRefresh (int index)
{
    const auto& section = kSections[index];
    auto* dm = m_services.deviceManager;
    if (dm == nullptr)
        return;
    auto& operation = dm->*section.operation;
    // An operation still active is not pushed a second time.
    if (operation.active || (section.needsIdentifiedUnit && ! dm->identified))
        return;
    dm->PushOperation (&operation);
    // Cabinet names and block definitions ask for all effects; the preset names row leaves the
    // argument untouched.
    if (section.allEffects)
        operation.jobArgument = -1;
}

void PrefsCacheContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (auto* dm = m_services.deviceManager; dm != nullptr && source == dm)
    {
        const int event = dm->GetEvent();
        if (event == eventVersionQueryStart || event == eventInitializationStart)
            return EnableControls (false);
        if (event == eventVersionQueryDone || event == eventInitializationDone)
            return EnableControls (true);
        for (auto& section : kSections)
        {
            if (event == section.startEvent)
                return EnableControls (false);
            if (event == section.doneEvent)
            {
                ShowBubble (section.bubbleMessage, (this->*section.buttonSlot).get());
                return EnableControls (true);
            }
        }
        return;
    }
    // Another source is compared with the buttons; the cast gives both pointers the
    // ChangeBroadcaster type, and an absent button is passed over before the comparison.
    for (int i = 0; i < (int) std::size (kSections); ++i)
        if (auto* button = (this->*kSections[i].buttonSlot).get();
            button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button))
        {
            if (button->GetNotifyReason() == kNotifyActivated)
                QueueRefresh (i);
            return;
        }
}
