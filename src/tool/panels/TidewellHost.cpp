/*
 * Holds one process-wide slot for the tool window and its skin manager, which the lookups below
 * read. The window is held weakly and reads as null once deleted. The skin is a plain pointer that
 * stays until Unregister or the next Register, so it must outlive its registration.
 */
#include "tool/panels/TidewellHost.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

ModalStateHookFunction ModalStateHook;

namespace
{
juce::Component::SafePointer<juce::Component> registeredWindow;
SkinManager* registeredSkin = nullptr;
} // namespace

namespace TidewellHost
{
void Register (juce::Component* window, SkinManager* skin)
{
    registeredWindow = window;
    registeredSkin = skin;
}

void Unregister (juce::Component* window)
{
    // A window that goes after a newer one has registered must not empty the newer one's slot.
    if (registeredWindow.getComponent() == window)
    {
        registeredWindow = nullptr;
        registeredSkin = nullptr;
    }
}

juce::Component* GetWindow()
{
    return registeredWindow.getComponent();
}

SkinManager* GetSkin()
{
    return registeredSkin;
}

juce::XmlElement* FindSection (const juce::String& tag)
{
    if (registeredSkin == nullptr)
        return nullptr;
    return registeredSkin->FindSection (tag, false);
}

juce::XmlElement* FindWidget (const juce::XmlElement* section, const juce::String& name)
{
    if (section == nullptr)
        return nullptr;
    for (auto* child : section->getChildIterator())
        if (SkinAttributes::IsWidget (*child) && child->getStringAttribute ("name") == name)
            return child;
    return nullptr;
}

bool CanShowSheet()
{
    // Components may be queried only on the message thread, so the thread is tested before the
    // window.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
        return false;
    auto* window = GetWindow();
    return window != nullptr && window->isShowing();
}
} // namespace TidewellHost

void CallModalStateHook (juce::Component* panel, bool entering)
{
    if (ModalStateHook)
        ModalStateHook (panel, entering);
}
