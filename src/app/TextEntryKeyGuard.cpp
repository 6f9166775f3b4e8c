/*
 * Asks on each key event whether the window has an open text entry, and passes the event to the
 * command mappings only when it has none.
 */
#include "app/TextEntryKeyGuard.h"

namespace
{
juce::TextEditor* FindLabelEntry (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        // Skipping a hidden child skips its whole subtree, where nothing can be showing.
        if (! child->isVisible())
            continue;
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isBeingEdited())
            if (auto* entry = label->getCurrentTextEditor(); entry != nullptr && entry->isShowing())
                return entry;
        if (auto* found = FindLabelEntry (*child))
            return found;
    }
    return nullptr;
}
} // namespace

juce::TextEditor* TextEntryKeyGuard::FindOpenEntry (juce::Component& window)
{
    // A focused read-only editor does not count, so shortcuts keep working in it.
    if (auto* focused = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        focused != nullptr && window.isParentOf (focused) && focused->isShowing() && ! focused->isReadOnly())
        return focused;
    return FindLabelEntry (window);
}

bool TextEntryKeyGuard::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    auto* entry = FindOpenEntry (m_window);
    if (entry == nullptr)
        return m_commands.keyPressed (key, origin);
    // The keys reach the entry itself when it holds the focus; this only sees
    // those it left, which run no command either.
    if (entry->hasKeyboardFocus (false))
        return true;
    // Focus moves first so that later keys go straight to the entry; this key is handed over by
    // hand.
    entry->grabKeyboardFocus();
    entry->keyPressed (key);
    return true;
}

bool TextEntryKeyGuard::keyStateChanged (bool isKeyDown, juce::Component* origin)
{
    if (FindOpenEntry (m_window) != nullptr)
        return false;
    return m_commands.keyStateChanged (isKeyDown, origin);
}
