/*
 * Holds the choice tables of the preference selectors and the helpers that show and apply them.
 * ShowChoiceTableMenu turns a table into a menu, writes the chosen text to the button and returns
 * the id; it stores no setting, so that remains with the caller. A table has to end in a row with
 * id -1, and no row may use 0, which stands for a dismissed menu.
 */
#include "prefs/PreferenceChoices.h"

#include "commands/OstraCommandTarget.h"
#include "skin/DialogService.h"
#include "widgets/ORNDrawableButton.h"

const ID_STRING KNOB_MODE_CHOICES[] = {
    { 1, "Linear Knob Mode" },
    { 2, "Circular Knob Mode" },
    { -1, "" },
};

const ID_STRING KNOB_RING_CHOICES[] = {
    { 1, "Low" },
    { 2, "Medium" },
    { 3, "High" },
    { -1, "" },
};

// The first text ends in a blank; it is shown and matched as it is.
const ID_STRING MOUSE_WHEEL_CHOICES[] = {
    { 1, "Default mouse wheel/scroll action " },
    { 2, "Reverse mouse wheel/scroll action" },
    { 3, "Disable mouse wheel/scroll action" },
    { -1, "" },
};

const ID_STRING REFRESH_RATE_CHOICES[] = {
    { 1, "Fast (Default)" },
    { 2, "Medium" },
    { 3, "Slow" },
    { -1, "" },
};

const ID_STRING IR_PROCESSING_CHOICES[] = {
    { 1, "None" },
    { 2, "Auto Trim" },
    { 3, "Min Phase" },
    { -1, "" },
};

const ID_STRING IR_OUTPUT_CHOICES[] = {
    { 1, "Normal" },
    { 2, "Finepoint" },
    { -1, "" },
};

const ID_STRING WAV_IMPORT_CHOICES[] = {
    { 1, "Left Only" },
    { 2, "Right Only" },
    { 3, "Both Left and Right (default)" },
    { -1, "" },
};

juce::String GetSelectorText (const ORNDrawableButton& button)
{
    // The button's parameter name doubles as its visible text.
    return button.GetParamName();
}

void SetSelectorText (ORNDrawableButton& button, const juce::String& text)
{
    if (text != button.GetParamName())
    {
        button.SetParamName (text);
        button.repaint();
    }
}

int ShowChoiceTableMenu (ORNDrawableButton& selector, const ID_STRING* table)
{
    juce::PopupMenu menu;
    // A null table gives an empty menu, as the pointer is tested before the row is read.
    for (auto* row = table; row != nullptr && row->id != -1; ++row)
        menu.addItem (row->id, LookupIdString (table, row->id));
    const int chosen = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (&selector));
    if (chosen == 0)
        return 0;
    SetSelectorText (selector, LookupIdString (table, chosen));
    return chosen;
}

void PerformPreferenceCommand (OstraCommandTarget* target, int commandId)
{
    if (target == nullptr)
        return;
    // The command goes straight to the target, past any command manager, so its effects are done
    // on return unless the target defers them.
    juce::ApplicationCommandTarget::InvocationInfo info (commandId);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    target->perform (info);
}
