#pragma once
// The choices of the preference pages' selector buttons, one ID_STRING table
// per setting (the row id is the stored value, the text what the button and
// its menu show), and what the pages reach of the application.
#include "skin/OrnUtilities.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LocalizedText;
class MidiProcessing;
class ORNDrawableButton;
class OstraCommandTarget;
class OstraDeviceManager;
class SkinManager;
class TK7GlobalConfiguration;

extern const ID_STRING KNOB_MODE_CHOICES[];     // KNOB_TRACKING
extern const ID_STRING KNOB_RING_CHOICES[];     // KNOB_CONTRAST
extern const ID_STRING MOUSE_WHEEL_CHOICES[];   // MOUSE_SCROLLING
extern const ID_STRING REFRESH_RATE_CHOICES[];  // GLOBAL_REFRESH_RATE
extern const ID_STRING IR_PROCESSING_CHOICES[]; // IR_PROCESSING_MODE
extern const ID_STRING IR_OUTPUT_CHOICES[];     // IR_OUTPUT_FORMAT
extern const ID_STRING WAV_IMPORT_CHOICES[];    // WAV_IMPORT_FORMAT

/** The device manager's events the dialog and its pages follow: the start
    and done codes of the operations during which they take no input. */
enum PreferenceDeviceEvent : int
{
    eventVersionQueryStart = 3,
    eventVersionQueryDone = 4,
    eventInitializationStart = 7,
    eventInitializationDone = 8,
    eventLibraryLoadStart = 9,
    eventLibraryLoadDone = 10,
    eventDefinitionsStart = 15,
    eventDefinitionsDone = 16,
    eventPresetNamesStart = 19,
    eventPresetNamesDone = 20,
    eventCabNamesStart = 21,
    eventCabNamesDone = 22
};

/** The services of the application the dialog and its pages use; any may be
    null, and every operation checks the one it needs. */
struct PREFERENCES_CONTEXT
{
    OstraDeviceManager* deviceManager = nullptr;
    SkinManager* skinManager = nullptr;
    TK7GlobalConfiguration* configuration = nullptr;
    MidiProcessing* transport = nullptr;
    LocalizedText* localizedText = nullptr;
    OstraCommandTarget* commandTarget = nullptr;
};

/** The text a selector button shows. */
juce::String GetSelectorText (const ORNDrawableButton& button);
/** Replaces the selector's text when it differs (the button repaints). */
void SetSelectorText (ORNDrawableButton& button, const juce::String& text);

/** Shows the table as a menu attached to the selector, one enabled, unticked
    item per row up to the end row. Returns the chosen id, 0 when the menu was
    dismissed; a choice also becomes the selector's text. */
int ShowChoiceTableMenu (ORNDrawableButton& selector, const ID_STRING* table);

/** Runs a command as the pages do: synchronously, as a menu invocation with
    no originating component. Nothing without a command target. */
void PerformPreferenceCommand (OstraCommandTarget* target, int commandId);
