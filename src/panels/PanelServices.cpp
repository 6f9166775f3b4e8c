/*
 * Holds helpers that the pop-up panels share: modifier titles, skin-placed menu arrows, polling
 * holds, and the showing and hiding of their own windows. The window helpers work as a pair:
 * showing adds the window to the desktop when needed, and hiding reverses that before another
 * window takes the focus.
 */
#include "panels/PanelServices.h"

#include "controls/OstraControlManager.h"
#include "device/DeviceManagerThread.h"
#include "device/OstraDeviceManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNLabelComponent.h"

// Block "Amp" and parameter "Gain" give "Raze Modifier: Amp - Gain"; with an empty block name the
// result is "Raze Modifier - Gain".
juce::String BuildModifierTitle (const juce::String& blockName, const juce::String& paramName)
{
    juce::String title ("Raze Modifier");
    if (blockName.isNotEmpty())
        title << ": " << blockName;
    if (paramName.isNotEmpty())
        title << " - " << paramName;
    return title;
}

std::unique_ptr<ORNLabelComponent> CreateMenuArrowLabel (OstraControlManager* controls, const juce::XmlElement* element,
                                                         juce::ChangeListener* listener)
{
    std::unique_ptr<ORNLabelComponent> label;
    if (controls != nullptr)
        label = controls->CreateMenuArrowLabel();
    else
        label = std::make_unique<ORNLabelComponent>();
    if (element != nullptr)
    {
        // Three sources in rising priority: the label's own bounds, the element's bounds, then
        // positionX and positionY singly. Bounds at 10, 20 with only positionX 50 put the label at
        // 50, 20, size unchanged.
        auto bounds = label->getBounds();
        if (element->hasAttribute ("bounds"))
            bounds = ParseRectangle (element->getStringAttribute ("bounds"));
        label->setBounds (bounds.withPosition (element->getIntAttribute ("positionX", bounds.getX()),
                                               element->getIntAttribute ("positionY", bounds.getY())));
        label->setName (element->getStringAttribute ("name"));
    }
    // The panels act on the click at once (their menus are modal).
    label->m_notifyListeners = true;
    label->m_notifySynchronously = true;
    label->setEditable (false, false, false);
    if (listener != nullptr)
        label->addChangeListener (listener);
    return label;
}

void SetPollingHolds (OstraDeviceManager* device, bool held)
{
    if (device == nullptr)
        return;
    if (auto* thread = device->pollingThread.get())
    {
        thread->SetStatusPollingPaused (held);
        thread->SetBlockPollingPaused (held);
    }
}

juce::String Latin1Text (const uint8_t* bytes, size_t count)
{
    juce::String text;
    // A Latin-1 character takes at most two bytes in UTF-8, so this reserves enough for any input.
    text.preallocateBytes (count * 2);
    for (size_t i = 0; i < count; ++i)
        text += juce::String::charToString ((juce::juce_wchar) bytes[i]);
    return text;
}

void ReturnFocusFrom (const juce::Component& closedWindow)
{
    // The first match wins. The closed window is skipped by address, and only a shown
    // DocumentWindow on the desktop qualifies; without one the focus stays as it is.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i);
            window != nullptr && window != &closedWindow && window->isShowing() && window->isOnDesktop()
            && dynamic_cast<juce::DocumentWindow*> (window) != nullptr)
        {
            window->toFront (true);
            window->grabKeyboardFocus();
            return;
        }
}

void ShowOwnWindow (juce::TopLevelWindow& window)
{
    if (! window.isOnDesktop())
        window.addToDesktop();
    window.setVisible (true);
}

void HideOwnWindow (juce::TopLevelWindow& window)
{
    window.setVisible (false);
    if (window.isOnDesktop())
        window.removeFromDesktop();
    ReturnFocusFrom (window);
}
