#pragma once
// Command information shared by the menus and the bar: the tooltip of a
// control that invokes a command, and the command of the audition setting.
#include <juce_gui_basics/juce_gui_basics.h>

class OstraCommandTarget;
class OstraGlobalConfiguration;
struct COMMAND_STATE;

/** The tooltip of a control that invokes a command: its description (else its
    short name) and, for each key the command manager assigns to it, " [key]".
    Empty without a target or a command manager. */
juce::String GetCommandTooltip (juce::ApplicationCommandTarget* target, juce::ApplicationCommandManager* manager,
                                int commandId);

/** The command of the "TONE3000_AUDITION_GUIDANCE" setting: "session"
    Cmd::auditionGuidanceSession, "never" Cmd::auditionGuidanceNever, anything
    else (or no configuration) Cmd::auditionGuidanceEvery; case counts. */
int GetAuditionGuidanceCommand (const OstraGlobalConfiguration* configuration);

/** A command's own rule: its enabled candidate and tick from the state (the
    gates for busy, paused, disconnected and dialogs come after it). */
bool GetCommandRule (OstraCommandTarget& target, const COMMAND_STATE& state, int commandId, bool& enabled,
                     bool& ticked);
