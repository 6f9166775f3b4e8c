#pragma once
// Where the tool's sheets, panels and look find the tool window and its skin.
// The tool window registers itself here while it exists (a later registration
// replaces an earlier one); everything else reaches the window only through
// this slot, ModalStateHook and twPanel::Listener.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SkinManager;

namespace TidewellHost
{
/** Records the tool window and the tool's skin manager; either may be null.
    Replaces whatever was registered before. */
void Register (juce::Component* window, SkinManager* skin);

/** Empties the slot when `window` is the one registered. */
void Unregister (juce::Component* window);

/** The registered tool window, or none (also once it has been deleted). */
juce::Component* GetWindow();

/** The tool's skin manager, or none. */
SkinManager* GetSkin();

/** The first section of the tool skin's root with exactly this tag, or none. */
juce::XmlElement* FindSection (const juce::String& tag);

/** The first Widget child of the section whose "name" is exactly `name`. */
juce::XmlElement* FindWidget (const juce::XmlElement* section, const juce::String& name);

/** True when a sheet may show: a window is registered, it is showing and the
    caller is on the message thread. */
bool CanShowSheet();
} // namespace TidewellHost

/** The modal-panel host: called with (panel, true) before a panel runs its
    modal loop inside the tool window and with (panel, false) afterwards. The
    tool window fills it while it exists; an empty hook is not called. */
using ModalStateHookFunction = std::function<void (juce::Component*, bool)>;
extern ModalStateHookFunction ModalStateHook;

/** Calls the hook when it is set. */
void CallModalStateHook (juce::Component* panel, bool entering);

/** The tool's own name: its window title, settings file and sheet-title rule. */
constexpr const char* kToolName = "Tidewell";
